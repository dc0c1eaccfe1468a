<?php
// File 12 opened in one go with the others.
class Opened12
{
    public function name()
    {
        return "opened 12";
    }
}
