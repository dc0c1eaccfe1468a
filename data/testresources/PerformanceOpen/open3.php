<?php
// File 3 opened in one go with the others.
class Opened3
{
    public function name()
    {
        return "opened 3";
    }
}
