<?php
// File 8 opened in one go with the others.
class Opened8
{
    public function name()
    {
        return "opened 8";
    }
}
