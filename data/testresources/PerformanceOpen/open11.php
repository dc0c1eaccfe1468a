<?php
// File 11 opened in one go with the others.
class Opened11
{
    public function name()
    {
        return "opened 11";
    }
}
